#pragma once

#include "platform/runtime/app.h"

namespace drive {

/// All of main() for a program that drives `app` by script. Answers the exit status.
int RunScripted(const runtime::App& app, int argc, char** argv);

}  // namespace drive
