#pragma once

#include "savefile/file_host.h"

#include <deque>
#include <string>
#include <vector>

namespace tavrel {

// Answers the file dialog from a queue (cancel when empty) and writes every
// call that has an effect into a shared log.
class FakeFileHost : public FileHost
{
public:
    explicit FakeFileHost(std::vector<std::string> &log)
        : log_(log)
    {
    }

    std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest &request) override
    {
        log_.push_back("ShowFileDialog");
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        std::optional<FileDialogResult> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void PromoteRecent(const std::string &path) override
    {
        log_.push_back("PromoteRecent " + path);
    }
    void RemoveRecent(const std::string &path) override { log_.push_back("RemoveRecent " + path); }
    void EnableSaveCommands() override { log_.push_back("EnableSaveCommands"); }
    // Switches the game it was given, as the window does.
    void UseGame(GameMode game) override
    {
        log_.push_back("UseGame " + std::string(GameName(game)));
        if (session_game)
            *session_game = game;
    }
    void UpdateTitle() override { log_.push_back("UpdateTitle"); }
    bool AutoSearch() const override { return auto_search; }
    std::string TypedName() const override { return typed_name; }

    std::deque<std::optional<FileDialogResult>> answers;
    std::vector<FileDialogRequest> requests;
    bool auto_search = false;
    std::string typed_name = "BOWIE";
    GameMode *session_game = nullptr;

private:
    std::vector<std::string> &log_;
};

} // namespace tavrel
