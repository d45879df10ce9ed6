// The request options inside an interface block of system.xml: extra tags after the 23 fixed
// lines, each "<Tag>value</Tag>" CR LF. Unlike the fixed lines, a value never holds tag text:
// "<" and ">" are written as "&lt;" and "&gt;", and an "&" that would read as one of those (or
// as "&amp;") as "&amp;", so a header or pending rule holding "<BodyType>Json</BodyType>" reads
// back as itself and never as another option. Any other "&" is written as it is, so a value
// without those texts is written verbatim, as it always was.
// A tag is written only when its option differs from the default, so a plain interface writes
// nothing and its block stays byte for byte what it always was; an older reader finds its own
// tags first and never looks at these.
//
// The tags, in the order they are written:
//   <RequestHeader>    one header line "Name: value"; repeated, one tag per line, in order
//   <BodyType>         Json | Xml | Own            (absent: form)
//   <OwnContentType>   the Content-Type value for Own
//   <ParamEncoding>    GBK                         (absent: UTF-8)
//   <UrlEncodeFields>  True                        (absent: values go in as they are)
//   <SuccessRule>      Regex | JsonPointer | HttpStatus   kind of the SuccessValue text
//   <FailureRule>      Regex | JsonPointer | HttpStatus   kind of the FailureValue text
//   <PendingRule>      Regex | JsonPointer | HttpStatus   kind of the PendingValue text
//   <PendingValue>     the pending rule's text     (absent: nothing is pending)
//   <KeepErrorReply>   True                        (absent: a non-2xx reply body is dropped)
//   <MaxPerSecond>     a whole number above 0      (absent: no limit)
//   <MaxPerMinute>     a whole number above 0      (absent: no limit)
//   <AuthFailLimit>    a whole number above 0      (absent: 401/403 never take it out)
//   <WarmConnection>   True                        (absent: a fresh connection at the moment)
//   <Price>            a decimal such as 8.99      (absent: the price is not known)
//   <RegistrarName>    the registrar as RDAP and WHOIS name it
// A word the reader does not know reads as the default; tags it does not know are ignored.
#pragma once
#include "core/interfaces/RequestOptions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace regsniper {

// The tags that differ from the default with their values, in the order above: what the
// writer writes, `interfaces show` prints and an export file carries.
std::vector<std::pair<std::string_view, std::string>>
RequestOptionValues(const RequestOptions& options);

// The lines to append after the <RegYear> line of the block; empty for default options.
std::string WriteRequestOptionTags(const RequestOptions& options);

// Sets one option by its tag and a value in the words of the file, for the command line and an
// import. Also takes the words of the defaults (Form, UTF-8, False, Marker, 0). RequestHeader
// appends a line (an empty value adds none). False for an unknown tag or word, and then the
// option is left as it was.
bool SetRequestOption(RequestOptions& options, std::string_view tag, std::string_view value);

// Reads the options from the part of a block after its fixed lines (the reader's position past
// the block's in-order </RegYear>), so a template value that happens to hold one of these tags
// is not taken for an option.
RequestOptions ReadRequestOptionTags(std::string_view afterFields);

} // namespace regsniper
