// The components and handlers of the download directory dialog, each named once: downset.h declares
// a member for every row, downset.cpp binds every row to the window description, and the build
// fails when the description and these rows differ. Included with KV_CONTROL(Class, Name) and
// KV_HANDLER(Name, Parameters...) defined as the includer needs them; the list undefines both at
// its end.

KV_CONTROL(TLabel, LabelHomeDir)
KV_CONTROL(TBitBtn, ButtOK)
KV_CONTROL(TBitBtn, ButtApply)
KV_CONTROL(TBitBtn, ButtCanc)
KV_CONTROL(TBitBtn, ButtHelp)
KV_CONTROL(TDirectoryListBox, DirectoryListBox11)
KV_CONTROL(TDriveComboBox, DriveComboBox11)

KV_HANDLER(FormActivate, TObject* Sender)
KV_HANDLER(FormClose, TObject* Sender, TCloseAction& Action)
KV_HANDLER(ButtHelpClick, TObject* Sender)
KV_HANDLER(DriveComboBox11Change, TObject* Sender)

#undef KV_CONTROL
#undef KV_HANDLER
