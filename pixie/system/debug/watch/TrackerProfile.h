#pragma once
// Which variables of which class a tracker window shows, and which further
// classes' profiles it takes in.
#include "runtime/Reflect.h"

#include <string>

class TrackerProfile : public rt::Object {
    PX_CLASS(TrackerProfile, rt::Object)
public:
    TrackerProfile() = default;
    TrackerProfile(rt::Dynamic objectClass, rt::Ref<rt::Array> variables, rt::Ref<rt::Array> extensions)
        : objectClass(std::move(objectClass)), variables(std::move(variables)), extensions(std::move(extensions)) {}

    rt::Dynamic objectClass;        // a class value
    rt::Ref<rt::Array> variables;   // names of the variables shown
    rt::Ref<rt::Array> extensions;  // class values of further profiles

    // "(variables: [x,y] | extensions: null)"
    std::string toString() const override;
};
