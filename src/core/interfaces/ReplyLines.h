// The reply of a registration exchange as the interfaces' success and failure texts are matched
// against it: the body cut into CR LF terminated lines, whatever pieces it arrived in.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

// Cuts the body into lines at each LF, drops the LF and appends each line, a CR before the LF
// included, followed by CR LF. The bytes are not converted.
class ReplyLineWriter {
public:
    explicit ReplyLineWriter(std::string& reply) : reply_(reply) {}

    // The next piece of the body as it arrived; a line may run over into the next piece.
    void Add(std::string_view chunk);

    // A last line without LF counts as a line too.
    void Finish();

private:
    std::string& reply_;
    std::string pending_;
};

} // namespace regsniper
