#include "exact/options.h"

#include <CLI/CLI.hpp>

#include "exact/strict_sum.h"

namespace pibench {

const char* method_name(sum_method method) { return method == sum_method::runs ? "runs" : "terms"; }

parsed_options parse_options(const std::string& program, const std::vector<std::string>& args) {
  parsed_options parsed;
  CLI::App app{
      "Computes pi as the midpoint-rule integral of 4/(1+x^2) over [0, 1], summed in "
      "independent pieces with exactly the bits of the strict left-to-right sum.",
      program};
  // The whole-number test comes first: the range test alone would call 1.5 or 10x out of range.
  const CLI::Validator whole_number(
      [](const std::string& text) -> std::string {
        const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
        if (text.size() > digits &&
            text.find_first_not_of("0123456789", digits) == std::string::npos) {
          return {};
        }
        return "Value " + text + " is not a whole number";
      },
      "", "whole number");
  app.add_option("--intervals", parsed.options.intervals,
                 "number of intervals, from 1 to 2^52 = " + std::to_string(max_intervals))
      ->type_name("N")
      ->check(whole_number)
      ->check(CLI::Range(std::int64_t{1}, max_intervals).description(""))
      ->capture_default_str();
  app.add_flag("--details", parsed.options.details,
               "after the report line, print the run's details as 'name: value' lines");

  app.add_option_function<std::string>(
         "--method",
         [&parsed](const std::string& name) {
           parsed.options.method = name == "runs" ? sum_method::runs : sum_method::terms;
         },
         "terms: compute every term (the default); runs: only the terms where the rounded term "
         "changes, with the same bits")
      ->type_name("terms|runs")
      ->check(CLI::IsMember({"terms", "runs"}).description(""));

  // CLI11 reads a vector of arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.what = parsed_options::outcome::help;
    parsed.text = app.help();
  } catch (const CLI::ParseError& error) {
    parsed.what = parsed_options::outcome::refused;
    parsed.text = program + ": " + error.what();
    // One line whatever the parser's message holds.
    for (char& c : parsed.text) {
      if (c == '\n' || c == '\r') c = ' ';
    }
  }
  return parsed;
}

}  // namespace pibench
