// The directory list box and the drive combo box, over the drives of the
// Windows stand-in: browsing moves the process's current drive and
// directory, as the framework's controls do.
#pragma once

#include <memory>

#include "platform/vcl/stdctrls.h"

class QListWidget;

class TDirectoryListBox : public TWinControl {
    VCL_CLASS(TDirectoryListBox)
  public:
    explicit TDirectoryListBox(TComponent* Owner);
    String Directory() const { return directory; }
    // Becomes the current directory; raises EInOutError when it cannot.
    void SetDirectory(const String& value);
    char Drive() const;
    // The drive's own current directory; EInOutError when the drive is not
    // ready, the list then stays where it was.
    void SetDrive(char letter);
    void SetItemHeight(int value);
    TNotifyEvent OnChange;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    void Fill();
    QListWidget* list;
    String directory;
    std::vector<String> paths;
};

class TDriveComboBox : public TWinControl {
    VCL_CLASS(TDriveComboBox)
  public:
    explicit TDriveComboBox(TComponent* Owner);
    ~TDriveComboBox() override;
    char Drive() const { return drive; }
    // Runs OnChange when the drive changes, in code as by the user.
    void SetDrive(char letter);
    TNotifyEvent OnChange;
    void SetDescribedEvent(const String& event, const std::any& handler) override;

  private:
    void Fill();
    class QComboBox* combo;
    char drive = 'c';
    bool filling = false;
};
