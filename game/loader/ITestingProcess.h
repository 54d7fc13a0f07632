#pragma once
// Work that keeps the loading screen up while it runs (the graphics benchmark).
// It registers itself with the loader, which calls BeginTest once when the
// process reaches the head of the queue; it reports back with TestingEnded.
namespace Studio::Loader {

class ITestingProcess {
public:
    virtual ~ITestingProcess() = default;
    virtual void BeginTest() = 0;
};

}  // namespace Studio::Loader
