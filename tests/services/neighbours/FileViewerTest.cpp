/*
 * Checks that both viewer calls only report the missing feature, one message each, and that the
 * passed stream stays open and unread.
 */
#include "services/neighbours/FileViewer.h"

#include "core/model/Attachments.h"
#include "tests/services/support/RecordingMessageBoxes.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(FileViewerStandIn, SaysTheViewerIsNotAvailableAndLeavesTheStreamAlone)
{
    test::TRecordingMessageBoxes boxes;
    QByteArray bytes = "content";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    FileViewer().ShowFileViewer(QStringLiteral("a.txt"), stream);
    FileViewer().ShowAttachmentViewer(TAttachment());
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"This feature is not available yet.", "This feature is not available yet."}));
    EXPECT_TRUE(stream.isOpen());
    // Position 0 shows that no byte was consumed, so the caller can still read from the start.
    EXPECT_EQ(stream.pos(), 0);
}

} // namespace
} // namespace sv
