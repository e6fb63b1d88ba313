#pragma once
// The process entry: every static initialiser that can fail or depends on
// another runs from one ordered list inside the entry guard, then the
// application. An escaped error shows the "Error" box and gives -1.
#include <functional>
#include <vector>

using StaticInitializer = void (*)();

// The program's initialisers, in their fixed order.
const std::vector<StaticInitializer>& staticInitializers();

// Installs the message box, then runs the initialisers and the body inside
// the guard; returns the body's result or -1.
int runProgram(const std::vector<StaticInitializer>& initializers, const std::function<int()>& body);
