#pragma once

#include <string>

// Message boxes go through this seam: the window uses a real message box captioned
// "とめしぇる", the tests answer from a script.
enum class PromptIcon { None, Warning, Question, Information };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer Show(const std::u16string& text, PromptIcon icon,
                              PromptButtons buttons) = 0;
};
