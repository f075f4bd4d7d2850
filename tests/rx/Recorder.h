#pragma once
// Records what streams deliver, in order, into one log shared by every listener of a test,
// so that the order of callbacks across listeners is what the test checks.
//
//   Recorder rec;
//   auto a = rec.Listen(subject.AsObservable(), "a");
//   subject.OnNext(1);                     // rec.Log() == {"a:1"}
#include <exception>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/detail/Errors.h"

namespace rxtest {

class Recorder {
public:
    // Logs "name:value", "name:done" and "name:error(what)". `then` runs after a value is
    // logged: the place for a listener that changes things during an emission.
    template <typename T>
    rx::Subscription Listen(const rx::Observable<T>& stream, const std::string& name,
                            std::function<void(const T&)> then = nullptr) {
        return stream.Subscribe(
            [this, name, then](const T& v) {
                std::ostringstream text;
                text << name << ':' << v;
                log_.push_back(text.str());
                if (then) then(v);
            },
            [this, name](std::exception_ptr e) {
                log_.push_back(name + ":error(" + rx::detail::ErrorText(e) + ")");
            },
            [this, name] { log_.push_back(name + ":done"); });
    }

    void Note(std::string entry) { log_.push_back(std::move(entry)); }
    const std::vector<std::string>& Log() const { return log_; }
    void Clear() { log_.clear(); }

private:
    std::vector<std::string> log_;
};

}  // namespace rxtest
