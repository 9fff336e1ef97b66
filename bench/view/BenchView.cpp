/*
 * Builds a loaded view for a benchmark in a fixed order: the application first, since Qt allows no
 * widget without one, then the tab, then the view inside it, which finally loads the database.
 */
#include "bench/view/BenchView.h"

#include "bench/support/BenchEntries.h"
#include "bench/view/BenchApplication.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "view/MainView.h"

namespace sv::bench {

TBenchView::TBenchView(std::unique_ptr<TPassFile> database)
{
    EnsureBenchApplication();
    tab = std::make_unique<QWidget>();
    // A global option, so it holds for the other views too.
    ProgramOptions.GroupMode = 0;
    TCurFile file;
    file.LocalFileName = file.DisplayFileName = QStringLiteral("bench.vltd");
    view = new TMainView(tab.get(), file, host);
    view->LoadWorkingFile(file, database);
}

std::unique_ptr<TPassFile> RealisticDatabase(int entries)
{
    auto database = std::make_unique<TPassFile>();
    AddBenchEntries(*database, entries);
    return database;
}

} // namespace sv::bench
