#pragma once
// The whole hookly program behind main(): options, runtime, the
// application object made by `makeApp`, exit code.
#include <functional>
#include <memory>

namespace eng {
class Application;
}

int runProgram(int argc, char** argv, const std::function<std::unique_ptr<eng::Application>()>& makeApp);
