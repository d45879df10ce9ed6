/*
 * Writes and reads sorted name lists in which each entry stores only what differs from the name
 * before. Writer and reader both keep that last name, so entries make sense only in sequence from
 * the header on. Failures stick: after one, Ok() stays false and no further names are taken or
 * given.
 */
#include "core/zones/NameSetFile.h"

#include <algorithm>

namespace regsniper {

NameSetWriter::NameSetWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ != nullptr) {
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        failed_ = std::fwrite(kNameSetHeader.data(), 1, kNameSetHeader.size(), file_) !=
                  kNameSetHeader.size();
    }
}

NameSetWriter::~NameSetWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool NameSetWriter::Add(std::string_view name) {
    // The limit of 255 lets both lengths of an entry fit in one byte each.
    if (!Ok() || name.size() > 255) {
        return false;
    }
    if (count_ > 0) {
        if (name == last_) {
            return true;
        }
        if (name < last_) {
            return false;
        }
    }
    // After "example.com", the name "examples.com" shares 7 bytes and is stored as 7, 5, "s.com".
    const size_t limit = std::min<size_t>(last_.size(), name.size());
    size_t shared = 0;
    while (shared < limit && last_[shared] == name[shared]) {
        ++shared;
    }
    pending_ += static_cast<char>(shared);
    pending_ += static_cast<char>(name.size() - shared);
    pending_.append(name.substr(shared));
    if (pending_.size() >= kFlushBytes && !Flush()) {
        return false;
    }
    last_.assign(name);
    ++count_;
    return true;
}

bool NameSetWriter::Flush() {
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) {
        failed_ = true;
    }
    pending_.clear();
    return !failed_;
}

bool NameSetWriter::Close() {
    if (file_ == nullptr) {
        return false;
    }
    Flush();
    const bool closed = std::fclose(file_) == 0;
    // Keeps the destructor from closing the file again.
    file_ = nullptr;
    return closed && !failed_;
}

NameSetReader::NameSetReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ == nullptr) {
        return;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    std::string header(kNameSetHeader.size(), '\0');
    broken_ = std::fread(header.data(), 1, header.size(), file_) != header.size() ||
              header != kNameSetHeader;
}

NameSetReader::~NameSetReader() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool NameSetReader::Next(std::string& name) {
    if (!Ok()) {
        return false;
    }
    unsigned char lengths[2];
    const size_t got = std::fread(lengths, 1, 2, file_);
    // Nothing left at an entry's start is the normal end, so Ok() stays true.
    if (got == 0) {
        return false;
    }
    const size_t shared = lengths[0];
    if (got != 2 || shared > last_.size() || shared + lengths[1] > 255 ||
        (started_ && lengths[1] == 0)) {
        broken_ = true;
        return false;
    }
    // Each name sorts after the one before: where they part, its byte is the greater.
    const int before = shared < last_.size() ? static_cast<unsigned char>(last_[shared]) : -1;
    // `before` had to be read first, as this overwrites its byte. It is -1 when the whole last
    // name is kept: a longer name sorts after it, so any next byte passes.
    last_.resize(shared + lengths[1]);
    if (std::fread(last_.data() + shared, 1, lengths[1], file_) != lengths[1] ||
        (started_ && static_cast<unsigned char>(last_[shared]) <= before)) {
        broken_ = true;
        return false;
    }
    started_ = true;
    name = last_;
    return true;
}

} // namespace regsniper
