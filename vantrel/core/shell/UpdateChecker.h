#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
#include <QNetworkReply>

// Looks into an appcast feed (RSS items with a version each) for a version newer than the running
// one. It only tells: it downloads nothing but the feed and starts nothing.
class CUpdateChecker : public QObject
{
    Q_OBJECT
public:
    enum Result : int { NoFeed = 0, UpToDate = 1, NewerVersion = 2, Failed = 3 };

    struct Item {
        QString version;
        QString shortVersion;
        QString title;
        // The page that tells about the version; only http and https addresses are kept.
        QString page;
    };

    explicit CUpdateChecker(const QString& currentVersion, QObject* parent = nullptr);
    ~CUpdateChecker() override;

    void SetFeedUrl(const QString& url) { m_feedUrl = url; }
    const QString& GetFeedUrl() const { return m_feedUrl; }
    const QString& GetCurrentVersion() const { return m_currentVersion; }
    // Milliseconds until a check without an answer counts as failed.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Starts a check; the answer comes as finished(). A check already running is replaced.
    void Check(bool interactive);
    // Ends a running check without an answer.
    void Cancel();
    bool IsRunning() const { return m_reply != nullptr; }

    // The text to show for a result.
    static QString Message(int result, const QString& version, const QString& current, const QString& error);
    static bool ParseFeed(const QByteArray& feed, QList<Item>& items, QString& error);
    // <0, 0, >0 as a against b, part by part numerically ("1.10" is newer than "1.9").
    static int CompareVersions(const QString& a, const QString& b);
    // The newest item of the feed; null version when there is none.
    static Item Newest(const QList<Item>& items);

    static constexpr qint64 MaxFeedSize = 1024 * 1024;

signals:
    void finished(int result, const QString& version, const QString& page, const QString& message,
                  bool interactive);

private:
    void OnReplyFinished();

    QString m_currentVersion;
    QString m_feedUrl;
    int m_timeout = 15000;
    bool m_interactive = false;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
};
