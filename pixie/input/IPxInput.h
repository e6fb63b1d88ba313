#pragma once
// What every pressable thing answers: the four predicates of its state.
class IPxInput {
public:
    virtual ~IPxInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};
