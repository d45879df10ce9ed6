// A checker of the Prometheus text exposition format (version 0.0.4) for the tests: every line a
// comment, a HELP or TYPE line, or a sample with a valid name, labels and value; a family's TYPE
// before its samples and its samples together. Returns the samples by "name{labels}" as written.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace regsniper::test {

struct PrometheusParse {
    std::map<std::string, double> Samples; // "name{a=\"b\"}" (or "name") -> value
    std::map<std::string, std::string> Types;
    std::vector<std::string> Faults; // one line each; empty when the text is valid
};

PrometheusParse ParsePrometheusText(const std::string& text);

} // namespace regsniper::test
