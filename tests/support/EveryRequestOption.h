// Request options with every option away from its default, each to a value of its own: a test
// that writes, reads or types them sees an option that lands in the wrong place.
#pragma once
#include "core/interfaces/RequestOptions.h"

namespace regsniper::test {

// Three header lines (one with a function), an own content type, GBK, encoded field values,
// JSON-pointer success, HTTP-status failure, a regex pending rule, both rate limits, warm start.
// Valid as a whole with the success text "/status=SUCCESS" and a failure range like "400-599".
RequestOptions EveryRequestOption();

} // namespace regsniper::test
