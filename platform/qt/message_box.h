#pragma once

#include "platform/prompter.h"

class QWidget;

// Shows each prompt in a modal QMessageBox captioned "とめしぇる" over parent.
class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    PromptAnswer Show(const std::u16string& text, PromptIcon icon, PromptButtons buttons) override;

private:
    QWidget* parent_;
};
