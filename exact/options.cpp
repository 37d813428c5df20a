#include "exact/options.h"

#include <CLI/CLI.hpp>

#include "exact/strict_sum.h"

namespace pibench {
namespace {

const std::string intervals_range = "from 1 to 2^52 = " + std::to_string(max_intervals);

// One test for the digits and the range, so that 1.5, 10x, 0 and 2^53 get the same plain words.
std::string intervals_problem(const std::string& text) {
  const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
  const bool whole = text.size() > digits && text.size() <= 20 &&
                     text.find_first_not_of("0123456789", digits) == std::string::npos;
  // Twenty digits may not fit in 64 bits: compare as text first, then as a number.
  const bool in_range =
      whole && digits == 0 && (text.size() < 20 || text <= "18446744073709551615") &&
      std::stoull(text) >= 1 && std::stoull(text) <= static_cast<unsigned long long>(max_intervals);
  if (in_range) return {};
  return "must be a whole number " + intervals_range + ", not '" + text + "'";
}

// The arguments no option took, in the order given: an unknown option is named on its own, other
// words together.
std::string leftover_problem(const std::vector<std::string>& leftovers) {
  for (const std::string& arg : leftovers) {
    if (arg.size() > 1 && arg[0] == '-') return arg + ": unknown option";
  }
  std::string words;
  for (const std::string& arg : leftovers) words += (words.empty() ? "" : " ") + arg;
  return "not expected: " + words;
}

// The parser's own words for what is left, such as a value given to a flag (--details=yes), on one
// line; a missing value gets plainer words.
std::string parse_problem(const CLI::ParseError& error, const std::vector<CLI::Option*>& valued) {
  std::string text = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    for (const CLI::Option* option : valued) {
      const std::string name = option->get_name();
      if (text.rfind(name + ":", 0) == 0)
        return name + ": needs a value " + option->get_type_name();
    }
  }
  // One line whatever the parser's message holds.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The two ways of summing, by name.
std::string method_problem(const std::string& text) {
  if (text == "terms" || text == "runs") return {};
  return "must be terms or runs, not '" + text + "'";
}

}  // namespace

const char* method_name(sum_method method) { return method == sum_method::runs ? "runs" : "terms"; }

std::string refusal(const std::string& program, const std::string& problem) {
  return program + ": " + problem + " (see " + program + " --help)";
}

parsed_options parse_options(const program_text& program, const std::vector<std::string>& args) {
  parsed_options parsed;
  CLI::App app{program.description, program.name};
  app.footer(program.footer);
  app.allow_extras();
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", program.name + " (pibench) " PIBENCH_VERSION,
                       "print the version and exit");
  const CLI::Validator intervals_check(intervals_problem, "", "intervals");
  // The options that take a value. TakeLast, so that a repeated one is seen below and refused in
  // words of our own; a repeated flag is harmless and allowed.
  const std::vector<CLI::Option*> valued = {
      app.add_option("--intervals", parsed.options.intervals,
                     "number of intervals, " + intervals_range)
          ->type_name("N")
          ->check(intervals_check)
          ->capture_default_str(),
      app.add_option_function<std::string>(
             "--method",
             [&parsed](const std::string& name) {
               parsed.options.method = name == "runs" ? sum_method::runs : sum_method::terms;
             },
             "terms: compute every term (the default); runs: only the terms where the rounded "
             "term changes, with the same bits")
          ->type_name("terms|runs")
          ->check(CLI::Validator(method_problem, "", "method")),
      app.add_option("--output", parsed.options.output,
                     "write the report line and the details to FILE (created or emptied before "
                     "the run) instead of standard output")
          ->type_name("FILE")
          ->check(CLI::Validator(
              [](const std::string& path) { return path.empty() ? "must name a file" : ""; }, "",
              "file")),
  };
  for (CLI::Option* option : valued) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--details", parsed.options.details,
               "after the report line, print the run's details as 'name: value' lines");

  // CLI11 reads a vector of arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  std::string problem;
  try {
    app.parse(reversed);
    if (const std::vector<std::string> leftovers = app.remaining(); !leftovers.empty()) {
      problem = leftover_problem(leftovers);
    }
    for (const CLI::Option* option : valued) {
      if (problem.empty() && option->count() > 1) {
        problem = option->get_name() + ": given more than once";
      }
    }
  } catch (const CLI::CallForHelp&) {
    parsed.what = parsed_options::outcome::help;
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.what = parsed_options::outcome::version;
    parsed.text = std::string(version.what()) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    problem = parse_problem(error, valued);
  }
  if (!problem.empty()) {
    parsed.what = parsed_options::outcome::refused;
    parsed.text = refusal(program.name, problem);
  }
  return parsed;
}

}  // namespace pibench
