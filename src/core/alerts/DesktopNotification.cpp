/*
 * Keeps one process-wide fallback for showing alerts, guarded by a mutex because delivery threads
 * read it.
 */
#include "core/alerts/DesktopNotification.h"

#include <mutex>

namespace regsniper {

namespace {

std::mutex fallbackMutex;
DesktopFallback fallbackFunction;

} // namespace

void SetDesktopFallback(DesktopFallback fallback) {
    std::lock_guard lock(fallbackMutex);
    fallbackFunction = std::move(fallback);
}

bool ShowDesktopFallback(const std::string& title, const std::string& body) {
    // Called on a copy outside the lock, so a slow fallback does not block SetDesktopFallback.
    DesktopFallback fallback;
    {
        std::lock_guard lock(fallbackMutex);
        fallback = fallbackFunction;
    }
    if (!fallback) {
        return false;
    }
    fallback(title, body);
    return true;
}

} // namespace regsniper
