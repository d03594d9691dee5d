#pragma once

#include <QString>

class QObject;

// The folder and file pickers. The desktop installs its own; without one nothing is picked.
class CZPathPicker
{
public:
    virtual ~CZPathPicker() = default;
    // Starts at path; on success path is the chosen folder.
    virtual bool PickFolder(QObject* owner, const QString& title, QString& path) = 0;
    // filter: "description|pattern|...||". Starts in folder with the file name; on success
    // fileName is the chosen full name.
    virtual bool PickFile(QObject* owner, bool open, const QString& title, const QString& defaultExtension,
                          const QString& folder, QString& fileName, int flags, const QString& filter) = 0;
};

void SetPathPicker(CZPathPicker* picker);
CZPathPicker* GetPathPicker();

// A folder. A text that is not an existing folder loses its last component, so a file name
// gives its folder; an empty result is the current directory.
class CZPathName
{
public:
    // Special folders by their classic identifiers.
    enum SpecialFolder : int {
        FolderDesktop = 0,
        FolderDocuments = 5,
        FolderAppData = 26,
        FolderLocalAppData = 28,
        FolderProfile = 40,
    };

    explicit CZPathName(const QString& path = QString());
    CZPathName(const CZPathName&) = default;
    CZPathName& operator=(const CZPathName&) = default;
    CZPathName& operator=(const QString& path);
    virtual ~CZPathName() = default;

    const QString& GetPathName() const { return m_path; }
    virtual bool IsExisting() const;
    // Takes the text as it is.
    bool SetPath(const QString& path);
    bool SetSystemPath(int folder);
    bool SetCurrentPath();
    static bool GetSystemPath(QString& path, int folder);
    static bool GetCurrentPath(QString& path);
    bool SelectPath(QObject* owner, const QString& title);

    // The folder the picker opens in while it is shown.
    static QString DEFAULT_PATH;

protected:
    static QString Normalise(const QString& path);
    // Path and last component of a text that names a file.
    static QString FolderOf(const QString& text);
    QString m_path;
};

// A file: folder, name without extension, and extension with its dot (".csv"; empty when none).
class CZFileName : public CZPathName
{
public:
    explicit CZFileName(const QString& file = QString());
    CZFileName(const CZFileName&) = default;
    CZFileName& operator=(const CZFileName&) = default;
    CZFileName& operator=(const QString& file);

    const QString& GetFileName() const { return m_name; }
    const QString& GetFileExt() const { return m_ext; }
    QString GetFileNameExt() const { return m_name + m_ext; }
    QString GetPathFileNameExt() const;
    void Prefix(const QString& text) { m_name = text + m_name; }
    void Postfix(const QString& text) { m_name += text; }
    bool IsExisting() const override;
    bool SelectFile(QObject* owner, bool open, const QString& title, const QString& defaultExtension,
                    const QString& fileName, int flags, const QString& filter);

private:
    void Assign(const QString& file);

    QString m_name;
    QString m_ext;
};
