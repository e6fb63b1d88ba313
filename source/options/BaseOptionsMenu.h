#pragma once
// The base of the options pages: rows over ClientPrefs settings (Option)
// edited with the modifiers' keys, on the blue backdrop, under the page's
// title, with the selected row's description in a box below the list and,
// while a row that asks for it is selected, the player character dancing
// beside it. Values are written as they change; the hub saves when the page
// closes.
//
// A page's constructor sets `title` and `rpcTitle`, adds its rows with
// addOption and then calls build(), which makes the screen.
#include "source/options/OptionRowsSubstate.h"

#include <optional>
#include <string>

class Alphabet;
class Character;
class Option;
class PxSprite;
class PxText;

class BaseOptionsMenu : public OptionRowsSubstate {
    PX_CLASS(BaseOptionsMenu, OptionRowsSubstate)
public:
    // A page without rows.
    BaseOptionsMenu();
    ~BaseOptionsMenu() override;

    rt::Ref<Character> boyfriend;
    rt::Ref<PxSprite> descBox;
    rt::Ref<PxText> descText;
    // Null until the page sets them; build() falls back to "Options" and
    // "Options Menu".
    std::optional<std::string> title;
    std::optional<std::string> rpcTitle;

    void addOption(const rt::Ref<Option>& option);
    // A fresh preview in place of the old one, keeping its visibility.
    void reloadBoyfriend();

protected:
    struct Page {};
    // For pages: nothing is built until build().
    explicit BaseOptionsMenu(Page);
    void build();

    void leave() override;
    void rowAdded(GameplayOption& option) override;
    void selectionShown() override;
    void keysDone() override;
};
