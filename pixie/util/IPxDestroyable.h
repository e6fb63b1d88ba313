#pragma once
// Everything the engine can release. destroy() is a logical release: the
// object stays valid (it is reference-counted) but lets go of what it holds.
// Interfaces are plain abstract classes mixed into rt::Object subclasses.
class IPxDestroyable {
public:
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};
