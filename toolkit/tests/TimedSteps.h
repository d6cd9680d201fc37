// Steps worked through from a thread timer while the test's thread sits in a modal loop (a
// sheet's DoModal, a menu's loop): each step waits for its condition, then acts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tktest {

struct TimedStep {
    const char* pszName;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs body (which enters the modal loop) while the steps run. A step that is not ready within
// Scaled(10 s), or a loop that has not ended that long after the last step, stops the script:
// stuck() is called to end the loop (again every 10 s). Answers "" when every step ran and the loop
// ended, else the name of the step that never became ready ("ended before <name>", "the loop did
// not end").
std::string RunTimedSteps(const std::vector<TimedStep>& steps, const std::function<void()>& body,
                          const std::function<void()>& stuck);

} // namespace tktest
