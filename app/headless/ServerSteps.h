#pragma once
// The driver steps of a run whose asset files come from a served host (`novel run --serve`):
//
//   server stop                     the host stops: transfers in flight are cut off, new
//                                   connections are refused
//   server start                    the host starts again, on the same port
//   server rate BYTES               each response body goes at most BYTES per second from now
//                                   on (0: as fast as it can)
//   server stop-at PATH BYTES       PATH's body (a path below the served folder) stops after
//                                   its first BYTES bytes; once it has got there (frames run
//                                   meanwhile, at most a minute) the host stops
//   expect-served TEXT              a request line of the host ("GET /path 206 1234") contains
//                                   TEXT
//   expect-cached-matches-served [PATH ...]
//                                   every file of the download cache from the host holds the
//                                   bytes the host serves for it, none has a side file of a
//                                   cut transfer left, and each PATH is among them
//
// Every one fails in a run without a served host.
namespace app {

class DriverStepRegistry;

class ServerSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
