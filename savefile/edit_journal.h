#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

struct Session;

// One byte that an edit changed, at its offset in the image.
struct ByteChange
{
    std::size_t offset = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};

// The bytes that differ between two buffers of the same length, in order.
std::vector<ByteChange> ChangedBytes(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after);

// The bytes of an image where an edit may write, kept before it, so that what
// it changed can be listed afterwards without a copy of the whole image.
class KeptBytes
{
public:
    // Keeps length bytes from offset, which lie inside the image; the parts
    // kept may overlap.
    void Keep(std::span<const std::uint8_t> image, std::size_t offset, std::size_t length);
    // The kept bytes that the image now holds differently, in order, each once.
    // The image must still hold every part kept.
    std::vector<ByteChange> Changes(std::span<const std::uint8_t> image) const;

private:
    struct Part
    {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Part> parts_;
};

// Every byte an edit of the located party may write: the records, the gold
// and the caravan. Nothing while no roster is located.
KeptBytes KeepParty(const Session &session);

// "10C84: 00 -> 03"
std::string FormatByteChange(const ByteChange &change);

// One user action: what it is called, the record it showed and the bytes it
// changed.
struct EditStep
{
    std::string label; // "HP maximum", "Heal all"
    std::optional<int> record;
    std::vector<ByteChange> changes;
    int merge_key = 0; // 0: never merges
};

// The edits made to one loaded image, to be taken back and done again. Each
// action is bracketed by Begin and Commit; brackets opened while one is open
// (an action that sets controls which report back) belong to the outer one.
class EditJournal
{
public:
    void Begin(const Session &session);
    // Records what changed since the outermost Begin as one step; nothing
    // when nothing changed. A step whose non-zero merge key equals that of
    // the step before it, with no EndMerge, Undo or Redo in between, joins
    // that step (typing into one field).
    void Commit(const Session &session, std::string label, std::optional<int> record,
                int merge_key = 0);
    // The step after this one starts anew, whatever its key.
    void EndMerge() { mergeable_ = false; }
    // Records changes made in one go elsewhere (a backup loaded over the
    // image) as a step of their own.
    void Record(std::string label, std::vector<ByteChange> changes);
    // The image was replaced by one of another length that differs from the
    // file: no step made before can be taken back on it.
    void ReplacedImage();

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The label of the step Undo or Redo would take; empty when none.
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    // Puts back the bytes of the last step done, or does the next step
    // again; gives that step, none when there was nothing to take.
    const EditStep *Undo(std::span<std::uint8_t> image);
    const EditStep *Redo(std::span<std::uint8_t> image);

    // Whether the image differs from the file as last loaded or saved.
    bool HasUnsavedEdits() const { return saved_ != done_; }
    void MarkSaved() { saved_ = done_; }

private:
    // Drops the steps undone, and with them a saved point among them.
    void DropRedo();

    std::vector<EditStep> steps_;
    std::size_t done_ = 0;
    // Steps done when the image last matched the file; none once that point
    // was dropped by a new step made after undoing past it.
    std::optional<std::size_t> saved_ = 0;
    int depth_ = 0;
    KeptBytes kept_;
    std::size_t kept_size_ = 0; // the image's length at Begin
    bool mergeable_ = false;
};

} // namespace tavrel
