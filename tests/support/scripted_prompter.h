#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"

// Answers prompts from a script and records every prompt shown, for tests.
// With the script used up, a box with only OK answers OK and any other box answers the
// choice that changes nothing (Cancel, or No when there is no Cancel); such prompts are
// counted in unscripted.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        std::u16string text;
        PromptIcon icon;
        PromptButtons buttons;
    };

    // Queues the answer to the next prompt that has no answer yet.
    ScriptedPrompter& Answer(PromptAnswer answer) {
        answers.push_back(answer);
        return *this;
    }

    PromptAnswer Show(const std::u16string& text, PromptIcon icon, PromptButtons buttons) override {
        shown.push_back({text, icon, buttons});
        if (onShow) onShow(text);
        if (!answers.empty()) {
            PromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
        ++unscripted;
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }

    // The texts shown so far, in order.
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const Shown& prompt : shown) texts.push_back(prompt.text);
        return texts;
    }

    std::deque<PromptAnswer> answers;
    std::vector<Shown> shown;
    std::function<void(const std::u16string& text)> onShow;  // called as each prompt shows
    int unscripted = 0;
};
