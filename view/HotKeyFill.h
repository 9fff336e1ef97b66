#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QListWidget;

namespace Ui {
class FillEntryChooser;
}

namespace sv {

class TInfo2Item;
class TPassFile;

// The entry the hot-key fill chose last, and when: the browser's captured login within 20 s updates it.
// Kept by fingerprint, so that an entry deleted meanwhile is never followed.
struct TLastFill
{
    const TPassFile* Database = nullptr;
    QString Fingerprint;
    std::uint32_t Tick = 0;
};

TLastFill& LastFill();
// The remembered entry in the database, when it is still there; none otherwise.
TInfo2Item* LastFilledEntry(const TPassFile& database);

// The chooser of the hot-key fill: the matching entries' titles and user names with OK and Cancel.
class TfrmFillEntryChooser : public QDialog
{
    Q_OBJECT

public:
    TfrmFillEntryChooser(const std::vector<TInfo2Item*>& entries, QWidget* parent = nullptr);
    ~TfrmFillEntryChooser() override;

    QListWidget* lstEntries() const;
    // The entry of the selected row; none without one.
    TInfo2Item* ChosenEntry() const;

private:
    std::unique_ptr<Ui::FillEntryChooser> m_ui;
    std::vector<TInfo2Item*> m_entries;
};

// The registered chooser, else the stand-in, shown modally inside the modal state; none for Cancel.
TInfo2Item* ChooseEntryToFill(std::uintptr_t targetWindow, const std::vector<TInfo2Item*>& entries, QWidget* parent);
// The same for the top bar's Suggest: the registered suggest chooser, else the same stand-in.
TInfo2Item* ChooseEntryToSuggest(std::uintptr_t targetWindow, const std::vector<TInfo2Item*>& entries,
                                 QWidget* parent);

} // namespace sv
