// What the model needs of the window layer: message boxes. The Qt layer implements it; tests
// use a recorder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class Messages {
public:
    virtual ~Messages() = default;
    // An OK box.
    virtual void show(std::string_view text) = 0;
    // A Yes/No box; true for Yes.
    virtual bool ask(std::string_view text) = 0;
};

// Keeps every message; answers questions with a fixed reply.
class RecordedMessages : public Messages {
public:
    void show(std::string_view text) override { shown.emplace_back(text); }
    bool ask(std::string_view text) override {
        asked.emplace_back(text);
        return reply;
    }
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    bool reply = false;
};

}  // namespace korvex
