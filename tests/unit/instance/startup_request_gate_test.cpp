#include "instance/StartupRequestGate.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using instance::InstanceChannel;
using instance::InstanceRequest;
using instance::StartupRequestGate;

// What the gate handed on, in order.
using Handed = QList<QPair<InstanceRequest, QString>>;

Handed handed(const QSignalSpy& spy) {
    Handed result;
    for (const QList<QVariant>& call : spy) {
        result.append({call.at(0).value<InstanceRequest>(), call.at(1).toString()});
    }
    return result;
}

// Later starts during the start-up check are heard at once but acted on only
// once the main window is up: a raise and a capture once each, in the order
// they first came, a raise with the latest token; then every request that
// names a file, none dropped. From then on requests pass straight through.
TEST(StartupRequestGate, RequestsDuringStartUp_AreHandedOnOnceOpen) {
    QTemporaryDir folder;
    InstanceChannel channel(folder.path());
    ASSERT_EQ(channel.claim(InstanceRequest::Raise), InstanceChannel::Role::Primary);
    StartupRequestGate gate(channel);
    QSignalSpy spy(&gate, &StartupRequestGate::requested);
    const QString token = QStringLiteral("token-2");

    InstanceChannel later(folder.path());
    const QString picture = QStringLiteral("/tmp/in.png");
    const QString clipboard = QStringLiteral("zelcap-clipboard-abcdef.png");
    for (const auto& [request, laterToken] :
         {QPair{InstanceRequest::Capture, QString()}, QPair{InstanceRequest::Edit, picture},
          QPair{InstanceRequest::Raise, QString()},
          QPair{InstanceRequest::TakeClipboard, clipboard},
          QPair{InstanceRequest::Capture, QString()}, QPair{InstanceRequest::Edit, picture},
          QPair{InstanceRequest::Raise, token}}) {
        ASSERT_TRUE(later.deliver(request, laterToken));
        QTest::qWait(50);
    }
    EXPECT_TRUE(spy.isEmpty());

    gate.open();
    EXPECT_EQ(handed(spy), (Handed{{InstanceRequest::Capture, QString()},
                                   {InstanceRequest::Raise, token},
                                   {InstanceRequest::Edit, picture},
                                   {InstanceRequest::TakeClipboard, clipboard},
                                   {InstanceRequest::Edit, picture}}));

    ASSERT_TRUE(later.deliver(InstanceRequest::Capture));
    ASSERT_TRUE(spy.count() == 6 || spy.wait(1000));
    EXPECT_EQ(handed(spy).constLast(), qMakePair(InstanceRequest::Capture, QString()));
}

} // namespace
