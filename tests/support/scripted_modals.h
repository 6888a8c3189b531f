#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <utility>

#include "ui/dialog_seams.h"

// Runs the window's modal dialogs from a script: the dialog is shown (which runs its own
// start-up), the next script step fills in and presses its real widgets, and the dialog's
// result is the answer. A dialog with no step left, or one the step leaves open, is
// cancelled.
class ScriptedModals : public ModalRunner {
public:
    using Step = std::function<void(QDialog&)>;

    ScriptedModals& Then(Step step) {
        steps.push_back(std::move(step));
        return *this;
    }

    int Run(QDialog& dialog) override {
        ++runs;
        dialog.setResult(QDialog::Rejected);
        if (steps.empty()) return QDialog::Rejected;
        Step step = std::move(steps.front());
        steps.pop_front();
        dialog.show();
        step(dialog);
        const int result = dialog.isVisible() ? QDialog::Rejected : dialog.result();
        dialog.hide();
        return result;
    }

    std::deque<Step> steps;
    int runs = 0;
};
