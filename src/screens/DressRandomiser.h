#pragma once
// Dresses a character at random from the dress catalogue and the colour tables, leaving alone the
// categories the user has locked. A roll keeps the catalogue's hiding rules: nothing is put on
// under a piece that hides it, and a piece that would hide a locked one is not put on. Required
// (non-removable) categories are always worn.
//
// The outfit is a plain value, one piece per category of the catalogue, so a roll can be checked
// without a character on stage; the screen reads it from the character and applies the difference.

#include "core/DecorationAsset.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct AppDataSet;
class Character;
struct DecorationCategory;

class DressRandomiser
{
public:
    struct Piece
    {
        const DecorationAsset* Asset = nullptr; // none: nothing worn in the category
        int32_t Variant = 0;
        bool Flip = false;
        bool operator==(const Piece&) const = default;
    };
    struct Outfit
    {
        std::vector<Piece> Pieces; // parallel to the dress catalogue's categories
        std::string HairColor;
        std::string SkinColor;
        bool operator==(const Outfit&) const = default;
    };

    // The configuration must outlive the randomiser; without a dress catalogue every roll is empty.
    explicit DressRandomiser(const AppDataSet& data);

    // Locks are kept by category GUID for as long as the randomiser lives.
    bool IsLocked(const DecorationCategory* category) const;
    void SetLocked(const DecorationCategory* category, bool locked);

    // Rolls every unlocked category, or only `only` (with what its piece forces off); a locked
    // `only` rolls nothing. Colours roll with the categories that show them: hair and skin each
    // change only while none of their categories is locked (a single roll: and `only` is one).
    // Uses platform::RandomInt, so a seeded source repeats a roll. True when the outfit changed.
    bool Roll(Outfit& outfit, const DecorationCategory* only = nullptr) const;

    Outfit Read(const Character& character) const;
    // Puts on and takes off what differs between the character and `outfit`.
    void Apply(const Outfit& outfit, Character& character) const;

    const std::vector<const DecorationCategory*>& Categories() const { return m_Categories; }

private:
    int IndexOf(const DecorationCategory* category) const;
    bool ColorRolls(const std::vector<const DecorationCategory*>& showing,
                    const DecorationCategory* only) const;

    const AppDataSet& m_Data;
    std::vector<const DecorationCategory*> m_Categories;
    std::vector<std::vector<const DecorationAsset*>> m_Assets; // per category, in palette order
    std::vector<bool> m_Usual; // worn by the starting character: a figure usually has it on
    std::unordered_set<std::string> m_Locked;
};
