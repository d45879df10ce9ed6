#include "support/FakeCzds.h"

#include "core/interfaces/HttpClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace regsniper::test {

FakeCzds::FakeCzds(std::string username, std::string password)
    : username_(std::move(username)), password_(std::move(password)) {
    HttpGlobalInit();
    httplib::Server& server = http_.Routes();
    server.set_read_timeout(2, 0);
    server.set_write_timeout(2, 0);
    server.Post(
        "/api/authenticate", [this](const httplib::Request& request, httplib::Response& response) {
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            std::lock_guard lock(mutex_);
            ++authentications_;
            if (!body.is_object() || body.value("username", "") != username_ ||
                body.value("password", "") != password_) {
                response.status = 401;
                response.set_content(R"({"message":"Invalid username or password"})",
                                     "application/json");
                return;
            }
            const std::string token = "token-" + std::to_string(authentications_);
            tokens_.insert(token);
            response.set_content(nlohmann::json{{"accessToken", token}, {"message", "ok"}}.dump(),
                                 "application/json");
        });
    server.Get("/czds/downloads/links",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard lock(mutex_);
                   if (!Authorized(request.get_header_value("Authorization"))) {
                       response.status = 401;
                       return;
                   }
                   nlohmann::json links = nlohmann::json::array();
                   for (const auto& [zone, bytes] : zones_) {
                       links.push_back(http_.Url("/czds/downloads/" + zone + ".zone"));
                   }
                   response.set_content(links.dump(), "application/json");
               });
    server.Get(R"(/czds/downloads/([a-z0-9-]+)\.zone)", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
        std::lock_guard lock(mutex_);
        ranges_.push_back(request.get_header_value("Range"));
        if (!Authorized(request.get_header_value("Authorization"))) {
            response.status = 401;
            return;
        }
        const auto zone = zones_.find(request.matches[1]);
        if (zone == zones_.end()) {
            response.status = 404;
            return;
        }
        ++downloads_[zone->first];
        const std::string bytes = zone->second;
        const size_t cut = std::exchange(cutAt_, 0);
        if (cut == 0) {
            response.set_content(bytes, "application/octet-stream"); // ranges answered by httplib
            return;
        }
        response.set_content_provider(bytes.size(), "application/octet-stream",
                                      [bytes, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset >= cut) {
                                              return false; // the connection drops here
                                          }
                                          sink.write(bytes.data() + offset, cut - offset);
                                          return true;
                                      });
    });
    http_.Start("fake CZDS");
}

bool FakeCzds::Authorized(const std::string& header) const {
    return header.starts_with("Bearer ") && tokens_.count(header.substr(7)) == 1;
}

void FakeCzds::Approve(const std::string& zone, std::string bytes) {
    std::lock_guard lock(mutex_);
    zones_[zone] = std::move(bytes);
}

void FakeCzds::ExpireTokens() {
    std::lock_guard lock(mutex_);
    tokens_.clear();
}

void FakeCzds::CutNextDownloadAt(size_t bytes) {
    std::lock_guard lock(mutex_);
    cutAt_ = bytes;
}

size_t FakeCzds::Authentications() const {
    std::lock_guard lock(mutex_);
    return authentications_;
}

size_t FakeCzds::Downloads(const std::string& zone) const {
    std::lock_guard lock(mutex_);
    const auto it = downloads_.find(zone);
    return it == downloads_.end() ? 0 : it->second;
}

std::vector<std::string> FakeCzds::Ranges() const {
    std::lock_guard lock(mutex_);
    return ranges_;
}

} // namespace regsniper::test
