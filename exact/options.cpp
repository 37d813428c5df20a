#include "exact/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstddef>

#include "exact/arguments.h"
#include "sum/base/strict_sum.h"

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
  return "must be a whole number " + intervals_range + ", not " + quoted(text);
}

// The command line read as getopt reads one, before the parser sees it: the word after an option
// that takes a value is that value, whatever it looks like, and "--" ends the options, so that
// the words after it are never options (and, as the programs take no other words, not expected).
// Help and the version win over any other word, as a user asking for them expects.
struct scanned_words {
  std::vector<std::string> options;  // the words before "--"
  std::vector<std::string> after_end;
  bool help = false;
  bool version = false;
  std::string flag_value;  // the first flag given a value (--details=no): its problem
};

scanned_words scan_words(const std::vector<std::string>& args,
                         const std::vector<std::string>& valued) {
  // A flag given a value would be read as true or false by the parser: refused instead.
  static const std::string flags[] = {"--details", "--help", "--version"};
  scanned_words words;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--") {
      words.after_end.assign(args.begin() + static_cast<std::ptrdiff_t>(k) + 1, args.end());
      break;
    }
    words.options.push_back(arg);
    if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
      if (k + 1 < args.size()) words.options.push_back(args[++k]);
      continue;
    }
    words.help = words.help || arg == "-h" || arg == "--help";
    words.version = words.version || arg == "--version";
    for (const std::string& flag : flags) {
      if (words.flag_value.empty() && arg.rfind(flag + "=", 0) == 0) {
        words.flag_value = flag + ": takes no value, not " + quoted(arg.substr(flag.size() + 1));
      }
    }
  }
  return words;
}

// The words no option took, in the order given: an unknown option is named on its own, other
// words together (those after "--" are words, whatever they look like).
std::string leftover_problem(const std::vector<std::string>& leftovers,
                             const std::vector<std::string>& after_end) {
  for (const std::string& arg : leftovers) {
    if (arg.size() > 1 && arg[0] == '-') return shown(arg) + ": unknown option";
  }
  std::string words;
  for (const auto* list : {&leftovers, &after_end}) {
    for (const std::string& arg : *list) words += (words.empty() ? "" : " ") + shown(arg);
  }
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
  return "must be terms or runs, not " + quoted(text);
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
                     "write the report line and the details to FILE instead of standard output; "
                     "a file is replaced only once the report is whole")
          ->type_name("FILE")
          ->check(CLI::Validator(
              [](const std::string& path) { return path.empty() ? "must name a file" : ""; }, "",
              "file")),
  };
  for (CLI::Option* option : valued) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--details", parsed.options.details,
               "after the report line, print the run's details as 'name: value' lines");

  std::vector<std::string> valued_names;
  for (const CLI::Option* option : valued) valued_names.push_back(option->get_name());
  const scanned_words words = scan_words(args, valued_names);
  if (words.version) {
    parsed.what = parsed_options::outcome::version;
    parsed.text = app.version() + "\n";
    return parsed;
  }
  if (words.help) {
    parsed.what = parsed_options::outcome::help;
    parsed.text = app.help();
    return parsed;
  }
  // CLI11 reads a vector of arguments last first.
  std::vector<std::string> reversed(words.options.rbegin(), words.options.rend());
  std::string problem = words.flag_value;
  try {
    if (problem.empty()) {
      app.parse(reversed);
      const std::vector<std::string> leftovers = app.remaining();
      if (!leftovers.empty() || !words.after_end.empty()) {
        problem = leftover_problem(leftovers, words.after_end);
      }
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
