#pragma once
// The payload of streams that carry no value: button presses, "closed", "loaded".
//
//   rx::Subject<rx::Unit> pressed_;
//   pressed_.OnNext(rx::Unit{});
namespace rx {

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

}  // namespace rx
