/*
 * Keeps byte-level undo history for edits to a save image. Begin snapshots the party's ranges
 * (roster, gold and any caravan) into KeptBytes, and the matching outermost Commit compares them
 * with the image. It then pushes a new EditStep or merges into the last one. steps_ holds the
 * history and done_ counts the applied steps; steps beyond done_ are redo and are dropped when a
 * new step arrives. saved_ marks the done_ count a save matched, and mergeable_ lets consecutive
 * commits with one merge key fold into a single step.
 */
#include "savefile/edit_journal.h"

#include "core/hex_text.h"
#include "core/record_layout.h"
#include "savefile/roster.h"
#include "savefile/session.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace tavrel {

std::vector<ByteChange> ChangedBytes(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after)
{
    // Both spans must be the same length; each differing position becomes one change carrying both
    // values.
    assert(before.size() == after.size());
    std::vector<ByteChange> changes;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            changes.push_back({.offset = i, .before = before[i], .after = after[i]});
    }
    return changes;
}

void KeptBytes::Keep(std::span<const std::uint8_t> image, std::size_t offset, std::size_t length)
{
    // subspan needs offset and length inside the image; KeepInside checks this before calling.
    const std::span<const std::uint8_t> part = image.subspan(offset, length);
    parts_.push_back({offset, std::vector<std::uint8_t>(part.begin(), part.end())});
}

std::vector<ByteChange> KeptBytes::Changes(std::span<const std::uint8_t> image) const
{
    std::vector<ByteChange> changes;
    for (const Part &part : parts_) {
        for (ByteChange change :
             ChangedBytes(part.bytes, image.subspan(part.offset, part.bytes.size()))) {
            // ChangedBytes reports offsets within the part, so they are rebased: a part kept at
            // 0x40 whose third byte differs yields 2, stored as 0x42.
            change.offset += part.offset;
            changes.push_back(change);
        }
    }
    // Overlapping parts can report one byte twice; sorting by offset and keeping the first of each
    // run leaves one change per byte.
    std::ranges::sort(changes, {}, &ByteChange::offset);
    const auto repeated = std::ranges::unique(changes, {}, &ByteChange::offset);
    changes.erase(repeated.begin(), repeated.end());
    return changes;
}

namespace {

void KeepInside(KeptBytes &kept, std::span<const std::uint8_t> image,
                std::optional<std::size_t> offset, std::size_t length)
{
    // A missing field or a range running past the image is skipped. Comparing length with size
    // minus offset avoids overflow in offset plus length.
    if (offset && *offset <= image.size() && length <= image.size() - *offset)
        kept.Keep(image, *offset, length);
}

} // namespace

KeptBytes KeepParty(const Session &session)
{
    const std::span<const std::uint8_t> image = session.image.bytes;
    const Roster &roster = session.roster;
    const GameProfile &profile = ProfileFor(session.game);
    KeptBytes kept;
    KeepInside(kept, image, roster.base, RosterSize(session.game));
    KeepInside(kept, image, roster.gold, kGoldBytes);
    // Caravan count and list are kept only for games whose profile has caravan slots.
    if (profile.caravan_slots > 0) {
        KeepInside(kept, image, roster.caravan_count, 1);
        KeepInside(kept, image, roster.caravan_list,
                   static_cast<std::size_t>(profile.caravan_slots));
    }
    return kept;
}

std::string FormatByteChange(const ByteChange &change)
{
    char bytes[16];
    // A byte going from 0x0A to 0xFF reads "0A -> FF".
    std::snprintf(bytes, sizeof bytes, "%02X -> %02X", change.before, change.after);
    return Hex(change.offset) + ": " + bytes;
}

namespace {

// Adds what a later change did to a step: a byte the step had changed keeps
// its first value before, and takes its newest after.
void Merge(EditStep &step, const std::vector<ByteChange> &changes)
{
    for (const ByteChange &change : changes) {
        // If the step changed offset 5 from 1 to 3 and a later change sets it to 7, the step then
        // holds 1 to 7; a change back to 1 drops the byte below.
        const auto same = std::ranges::find(step.changes, change.offset, &ByteChange::offset);
        if (same == step.changes.end())
            step.changes.push_back(change);
        else
            same->after = change.after;
    }
    std::erase_if(step.changes, [](const ByteChange &c) { return c.before == c.after; });
    std::ranges::sort(step.changes, {}, &ByteChange::offset);
}

void Put(std::span<std::uint8_t> image, const EditStep &step, bool undo)
{
    for (const ByteChange &change : step.changes)
        image[change.offset] = undo ? change.before : change.after;
}

} // namespace

void EditJournal::Begin(const Session &session)
{
    // Nested Begins keep the outer snapshot; only the outermost pair compares.
    if (depth_++ > 0)
        return;
    kept_ = KeepParty(session);
    // The size lets Commit tell when the image was replaced between Begin and Commit.
    kept_size_ = session.image.bytes.size();
}

void EditJournal::Commit(const Session &session, std::string label, std::optional<int> record,
                         int merge_key)
{
    // A Begin dropped by a new history, or an image replaced since, leaves
    // nothing to compare.
    if (depth_ == 0 || --depth_ > 0 || session.image.bytes.size() != kept_size_)
        return;
    std::vector<ByteChange> changes = kept_.Changes(session.image.bytes);
    // The snapshot is released once it has been compared.
    kept_ = KeptBytes();
    if (changes.empty())
        return;
    // A new step makes any redo steps unreachable, so they go first.
    DropRedo();
    // The step a save matched stays as it was saved.
    if (mergeable_ && merge_key != 0 && !steps_.empty() && steps_.back().merge_key == merge_key &&
        saved_ != done_) {
        Merge(steps_.back(), changes);
        // When a merge cancels every change, the step disappears and done_ steps back with it.
        if (steps_.back().changes.empty()) {
            steps_.pop_back();
            --done_;
        }
    } else {
        steps_.push_back({std::move(label), record, std::move(changes), merge_key});
        ++done_;
    }
    mergeable_ = true;
}

void EditJournal::Record(std::string label, std::vector<ByteChange> changes)
{
    if (changes.empty())
        return;
    DropRedo();
    steps_.push_back({std::move(label), std::nullopt, std::move(changes), 0});
    ++done_;
    // Recorded steps carry merge key 0 and clear mergeable_, so the next Commit starts a new step.
    mergeable_ = false;
}

void EditJournal::ReplacedImage()
{
    *this = EditJournal();
    saved_.reset();
}

void EditJournal::DropRedo()
{
    // A save position among the dropped redo steps can no longer be reached, so it is forgotten.
    steps_.resize(done_);
    if (saved_ && *saved_ > done_)
        saved_.reset();
}

std::string EditJournal::UndoLabel() const
{
    return CanUndo() ? steps_[done_ - 1].label : std::string();
}

std::string EditJournal::RedoLabel() const
{
    return CanRedo() ? steps_[done_].label : std::string();
}

const EditStep *EditJournal::Undo(std::span<std::uint8_t> image)
{
    if (!CanUndo())
        return nullptr;
    // Undo and Redo both end merging, so the next Commit starts a fresh step.
    mergeable_ = false;
    // done_ drops first, so the last applied step is undone; Redo reads steps_[done_] and then
    // advances. The returned pointer points into steps_ and holds only while steps_ is unchanged.
    const EditStep &step = steps_[--done_];
    Put(image, step, true);
    return &step;
}

const EditStep *EditJournal::Redo(std::span<std::uint8_t> image)
{
    if (!CanRedo())
        return nullptr;
    mergeable_ = false;
    const EditStep &step = steps_[done_++];
    Put(image, step, false);
    return &step;
}

} // namespace tavrel
