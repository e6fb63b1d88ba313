/*
 * Turns the delete key, or the tool's activation, into a deletion of the selected objects. Both
 * paths go through doDeletion, which kills the selection's members and, when asked, walks the
 * current state's tree of groups to take them out, then empties the selection.
 */
#include "pixie/system/debug/interaction/tools/Eraser.h"

#include "pixie/PxBasic.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/debug/interaction/Interaction.h"

Eraser::~Eraser() = default;

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    if (_brain && _brain->keyJustPressed(Interaction::KEY_DELETE))
        doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
}

// Acts once and puts itself down, so the eraser does not stay the active tool.
void Eraser::activate() {
    doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    if (!_brain || !_brain->selectedItems) return;
    findAndDelete(_brain->selectedItems.get(), remove);
    _brain->clearSelection();
}

void Eraser::findAndDelete(PxTypedGroupBase* items, bool remove) {
    if (!items || !items->members) return;
    // Looping over a copy stays valid if the member list changes while items are killed or
    // removed.
    const std::vector<rt::Ref<PxBasic>> list = items->members->items;
    for (const rt::Ref<PxBasic>& member : list) {
        if (!member || dynamic_cast<PxTypedGroupBase*>(member.get())) continue;
        member->kill();
        if (remove) removeFromMemory(member.get(), PxG::get_state());
    }
}

void Eraser::removeFromMemory(PxBasic* item, PxTypedGroupBase* parentGroup) {
    if (!parentGroup || !parentGroup->members) return;
    const std::vector<rt::Ref<PxBasic>> list = parentGroup->members->items;
    // The walk goes on after a match, so an item held by two groups leaves both.
    for (const rt::Ref<PxBasic>& member : list) {
        if (!member) continue;
        if (auto* group = dynamic_cast<PxTypedGroupBase*>(member.get())) removeFromMemory(item, group);
        else if (member.get() == item) parentGroup->remove(item, true);
    }
}

PX_REGISTER(Eraser, "pixie.system.debug.interaction.tools.Eraser") {
    r.method("doDeletion", &Eraser::doDeletion);
}
