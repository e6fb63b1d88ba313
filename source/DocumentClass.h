#pragma once
// A root object that places itself in a given container. Registered for
// creation by name; the game itself starts through Main.main.
#include "source/Main.h"

class DocumentClass : public Main {
    PX_CLASS(DocumentClass, Main)
public:
    explicit DocumentClass(const rt::Ref<platform::DisplayObjectContainer>& container = nullptr);
};
