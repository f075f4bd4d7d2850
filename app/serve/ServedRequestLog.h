#pragma once
// The request lines of a served asset host (AssetServer's "METHOD path status bytes"),
// collected from the server's threads for a driver run: the runner writes the new ones to
// the transcript after each frame, and a step can look for one among all of them.
//
//   app::ServedRequestLog log;
//   options.log = [&log](const std::string& line) { log.Add(line); };   // AssetServer
//   for (const std::string& line : log.TakeNew()) transcript.Write("served: " + line);
//
// Thread-safe. Not supported: dropping old lines (a run's requests are few).
#include <mutex>
#include <string>
#include <vector>

namespace app {

class ServedRequestLog {
public:
    void Add(std::string line);
    // The lines added since the last call.
    std::vector<std::string> TakeNew();
    std::vector<std::string> All() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
};

}  // namespace app
