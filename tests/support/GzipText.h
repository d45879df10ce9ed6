// Text compressed as a .gz file holds it (one gzip member), for tests of readers of gzip files.
#pragma once
#include <string>

namespace regsniper::test {

std::string GzipText(const std::string& text);

} // namespace regsniper::test
