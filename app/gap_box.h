#pragma once

#include <string>
#include <utility>

#include "app/platform.h"

namespace tarvoli {

// The gap box as a dialog of its own, for a desktop whose message boxes cannot name their
// buttons: its answer is the one that a box of MessageStyle::PickUpdateCancelWarning gives.
class CGapBox : public Dialog {
public:
    explicit CGapBox(std::string question) : question_(std::move(question)) {}

    const DialogTemplate& Template() const override;
    bool OnInitDialog() override;
    void OnCommand(int controlId) override;

    // キャンセル until a button says otherwise: the close box and Escape write nothing.
    MessageChoice answer() const { return answer_; }

private:
    std::string question_;
    MessageChoice answer_ = MessageChoice::Cancel;
};

}  // namespace tarvoli
