#pragma once
// One model's translation between the engine's gamepad identifiers
// (PxGamepadInputID) and the raw numbers of its controls, its menu labels,
// which axes it flips or uses for motion, and which sticks it has.
//
// The base knows no inputs: every identifier is -1 and every raw number -1.
// A model's mapping keeps its inputs in a table of (identifier, raw number)
// pairs, from which both directions are read: getID answers the first pair
// with that raw number, then the directions of the mapping's current
// sticks. Pairs marked one-way (triggers on some models, tilt and pointer
// axes) are not translated back.
//
// Subclass constructors end with init(attachment), so the model's own
// set_attachment and initValues run, as a C++ base constructor cannot.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadAttachment.h"
#include "pixie/input/gamepad/mappings/Manufacturer.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class PxGamepadMapping : public rt::Object {
    PX_CLASS(PxGamepadMapping, rt::Object)
public:
    explicit PxGamepadMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt) { init(attachment); }

    bool supportsMotion = false;
    bool supportsPointer = false;
    rt::Ref<PxGamepadAnalogStick> leftStick;
    rt::Ref<PxGamepadAnalogStick> rightStick;
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual void initValues() {}
    virtual int32_t getID(int32_t rawID) const;
    virtual int32_t getRawID(int32_t id) const;
    virtual bool isAxisFlipped(int32_t axisID) const;
    virtual bool isAxisForMotion(int32_t id) const;
    virtual PxGamepadAttachment set_attachment(PxGamepadAttachment value);
    virtual std::optional<std::string> getInputLabel(int32_t id) const;

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK,
    // else null.
    PxGamepadAnalogStick* getAnalogStick(int32_t id) const;

    // The label every model shares for an identifier (null for tilt,
    // pointer and extra inputs and for unknown numbers).
    static const char* baseLabel(int32_t id);

    // By name an attachment is an enumeration value; null is refused with
    // an rt::Error rather than read as the first value.
    PxGamepadAttachment setAttachmentChecked(const std::optional<PxGamepadAttachment>& value);

    struct Entry {
        int32_t id;
        int32_t raw;
        bool translatesBack = true;
    };
    struct Label {
        int32_t id;
        const char* text;
    };
    static std::optional<std::string> findLabel(std::span<const Label> labels, int32_t id);

    // A Wii remote's layout, as both Wii mappings (the remote read directly
    // and through an adapter) keep it: one table per attachment, and the
    // remote's d-pad and the two sticks.
    struct WiiLayout {
        std::span<const Entry> remote, nunchuk, classic;
        const rt::Ref<PxGamepadAnalogStick>& (*remoteDpad)();
        const rt::Ref<PxGamepadAnalogStick>& (*leftStick)();
        const rt::Ref<PxGamepadAnalogStick>& (*rightStick)();
    };

protected:
    void init(std::optional<PxGamepadAttachment> value);

    // The Wii remote mappings keep one of three answers per attachment.
    template <class T>
    static T byAttachment(PxGamepadAttachment value, T remote, T nunchuk, T classic) {
        if (value == PxGamepadAttachment::WII_NUNCHUCK) return nunchuk;
        if (value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER) return classic;
        return remote;
    }
    // Their sticks: the remote's d-pad alone, else the left stick, and the
    // right stick with a classic controller.
    void selectSticks(PxGamepadAttachment value, const rt::Ref<PxGamepadAnalogStick>& remoteDpad,
                      const rt::Ref<PxGamepadAnalogStick>& left, const rt::Ref<PxGamepadAnalogStick>& right);
    // Their translation under an attachment (any but the nunchuck and the
    // classic controller reads the remote's table): the remote's and the
    // nunchuck's tables answer no stick directions by raw number; the
    // nunchuck has the left stick, the classic controller both.
    int32_t wiiID(const WiiLayout& layout, PxGamepadAttachment value, int32_t rawID) const;
    static int32_t wiiRawID(const WiiLayout& layout, PxGamepadAttachment value, int32_t id);
    // Their set_attachment: the sticks, then the base's.
    PxGamepadAttachment setWiiAttachment(const WiiLayout& layout, PxGamepadAttachment value);

    // The raw number of an identifier: a pair of the table, else the
    // direction buttons of the given sticks (34 to 37 left, 38 to 41
    // right), else -1.
    static int32_t rawFrom(std::span<const Entry> table, int32_t id, const PxGamepadAnalogStick* left,
                           const PxGamepadAnalogStick* right);
    // The identifier of a raw number: the first two-way pair of the table,
    // else (withSticks) the directions of leftStick, then rightStick, else -1.
    int32_t idFrom(std::span<const Entry> table, int32_t rawID, bool withSticks = true) const;
    // The model's own label, else the base label when the model has the
    // input.
    std::optional<std::string> labelFrom(std::span<const Label> labels, int32_t id) const;
    std::optional<std::string> mappedBaseLabel(int32_t id) const;
};
