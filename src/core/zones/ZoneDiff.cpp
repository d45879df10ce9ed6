#include "core/zones/ZoneDiff.h"

#include "core/zones/NameSetFile.h"

namespace regsniper {

ZoneDiffResult DiffNameSets(const std::string& before, const std::string& after,
                            const std::function<void(std::string_view)>& left,
                            const std::function<void(std::string_view)>& added) {
    ZoneDiffResult result;
    NameSetReader old(before), now(after);
    for (const auto& [reader, path] : {std::pair{&old, &before}, std::pair{&now, &after}}) {
        if (!reader->Ok()) {
            result.Status = ZoneDiffStatus::CannotRead;
            result.Error = "cannot read " + *path;
            return result;
        }
    }
    std::string a, b;
    bool hasA = old.Next(a), hasB = now.Next(b);
    while (hasA || hasB) {
        if (hasA && (!hasB || a < b)) {
            ++result.Counts.Before;
            ++result.Counts.Left;
            left(a);
            hasA = old.Next(a);
        } else if (hasB && (!hasA || b < a)) {
            ++result.Counts.After;
            ++result.Counts.Added;
            if (added) {
                added(b);
            }
            hasB = now.Next(b);
        } else {
            ++result.Counts.Before;
            ++result.Counts.After;
            hasA = old.Next(a);
            hasB = now.Next(b);
        }
    }
    if (!old.Ok() || !now.Ok()) {
        result.Status = ZoneDiffStatus::CannotRead;
        result.Error = "broken name set: " + (old.Ok() ? after : before);
    }
    return result;
}

} // namespace regsniper
