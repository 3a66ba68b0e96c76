#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <map>
#include <optional>
#include <vector>

#include "app/platform.h"
#include "app/worker_read.h"
#include "platform/qt/dialog_units.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvoli::qt {

class QtPlatform;

// One dialog's window, laid out from its template.
class QtWindow final : public QDialog, public Window {
    Q_OBJECT

public:
    QtWindow(QtPlatform& platform, Dialog& dialog, QWidget* owner);

    std::string FieldText(int controlId) const override;
    void SetFieldText(int controlId, std::string_view text) override;
    void ResetList(int controlId) override;
    void AddListEntry(int controlId, std::string_view text) override;
    void SelectListEntry(int controlId, int index) override;
    int ListSelection(int controlId) const override;
    void EndDialog(DialogResult result) override;
    MessageChoice ShowMessage(std::string_view text, MessageStyle style) override;
    std::optional<std::string> PickFile(const PickRequest& request) override;
    std::optional<std::vector<std::string>> PickFiles(const PickRequest& request) override;
    OpenOutcome OpenWithRegisteredProgram(const std::string& path) override;
    // A pop-up list under the field, opened by the Down key or by typing.
    void SetFieldChoices(int controlId, const std::vector<std::string>& choices) override;
    std::optional<WindowPlace> Place() const override;
    void MoveTo(const WindowPlace& place) override;
    // True once MoveTo has put the window somewhere: it is then not centred.
    bool placed() const { return placed_; }
    void StartRead(std::shared_ptr<BackgroundRead> read) override;
    void CancelRead() override;
    void EnableControl(int controlId, bool enabled) override;
    ~QtWindow() override;

    // The control with this id; labels are reached through labels().
    QWidget* Control(int controlId) const;
    const std::vector<QLabel*>& labels() const { return labels_; }
    // Every control in template order.
    const std::vector<QWidget*>& controls() const { return controls_; }
    const DialogBaseUnits& baseUnits() const { return units_; }
    std::optional<DialogResult> result() const { return result_; }
    // The first control that takes the focus with Tab.
    QWidget* FirstTabStop() const;

    // For a template that asks to be centred, before the window is shown.
    void CentreOnScreen();

    // Escape and the close box.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The controls follow the window as the template says, from where it put them.
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // A drag of local files over any control; true when it was taken.
    bool DropEvent(QObject* watched, QEvent* event);
    void Build(const DialogTemplate& form);
    // The program window's own keys, Ctrl+Q and F1: true when `key` was one and was done.
    bool ProgramKey(const QKeyEvent& key);
    // The files confirmed in a picker of `mode`, as full paths in the picker's order.
    std::optional<QStringList> RunPicker(const PickRequest& request, QFileDialog::FileMode mode);
    QWidget* MessageOwner();
    QLineEdit* Field(int controlId) const;
    QListWidget* List(int controlId) const;

    QtPlatform& platform_;
    Dialog& dialog_;
    QPointer<QWidget> owner_;
    DialogBaseUnits units_;
    std::map<int, QWidget*> byId_;
    std::vector<QWidget*> controls_;
    std::vector<QLabel*> labels_;
    std::optional<DialogResult> result_;
    bool forwardingKey_ = false;
    // Moved or resized by the user, or by MoveTo: the place is worth keeping.
    bool placed_ = false;
    bool programKeys_ = false;
    std::shared_ptr<WorkerRead> read_;
};

}  // namespace tarvoli::qt
