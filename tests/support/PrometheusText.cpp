#include "PrometheusText.h"

#include <limits>
#include <regex>
#include <set>
#include <sstream>

namespace regsniper::test {

namespace {

const std::string kName = "[a-zA-Z_:][a-zA-Z0-9_:]*";
const std::string kLabel = "[a-zA-Z_][a-zA-Z0-9_]*=\"(?:[^\"\\\\\\n]|\\\\[\\\\\"n])*\"";
const std::regex kHelp("^# HELP (" + kName + ") .*$");
const std::regex kType("^# TYPE (" + kName + ") (counter|gauge|histogram|summary|untyped)$");
const std::regex kSample("^(" + kName + ")(\\{(?:" + kLabel + "(?:," + kLabel + ")*,?)?\\})? " +
                         "([-+]?(?:[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?|NaN|Inf))" +
                         "(?: -?[0-9]+)?$");

double ValueOf(const std::string& text) {
    if (text == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text.ends_with("Inf")) {
        return text.starts_with('-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return std::stod(text);
}

// A HELP line, a free comment or a blank line (a TYPE line was matched before).
bool IsComment(const std::string& line) {
    if (line.starts_with("# HELP ")) {
        return std::regex_match(line, kHelp);
    }
    return line.empty() || (line.starts_with('#') && !line.starts_with("# TYPE "));
}

} // namespace

PrometheusParse ParsePrometheusText(const std::string& text) {
    PrometheusParse parse;
    if (!text.empty() && !text.ends_with('\n')) {
        parse.Faults.push_back("the text does not end with a line feed");
    }
    std::set<std::string> closed; // families whose samples came and ended
    std::string current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kType)) {
            if (parse.Types.contains(match[1]) || closed.contains(match[1]) ||
                current == match[1]) {
                parse.Faults.push_back("TYPE after the family's samples or twice: " + line);
            }
            parse.Types[match[1]] = match[2];
        } else if (std::regex_match(line, match, kSample)) {
            const std::string family = match[1];
            if (family != current) {
                if (closed.contains(family)) {
                    parse.Faults.push_back("samples of a family apart: " + line);
                }
                closed.insert(current);
                current = family;
            }
            const std::string key = family + std::string(match[2]);
            if (!parse.Samples.emplace(key, ValueOf(match[3])).second) {
                parse.Faults.push_back("sample twice: " + line);
            }
        } else if (!IsComment(line)) {
            parse.Faults.push_back("not a line of the format: " + line);
        }
    }
    return parse;
}

} // namespace regsniper::test
