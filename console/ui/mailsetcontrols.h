// The components and handlers of the e-mail settings dialog, each named once: mailset.h declares a
// member for every row, mailset.cpp binds every row to the window description, and the build fails
// when the description and these rows differ. Included with KV_CONTROL(Class, Name) and
// KV_HANDLER(Name, Parameters...) defined as the includer needs them; the list undefines both at
// its end.

KV_CONTROL(TEdit, EditFrom)
KV_CONTROL(TEdit, EditTo)
KV_CONTROL(TListBox, ListBoxDest)
KV_CONTROL(TBitBtn, BitBtnAddDest)
KV_CONTROL(TLabel, LabelFrom)
KV_CONTROL(TLabel, LabelTo)
KV_CONTROL(TBitBtn, ButtHelp)
KV_CONTROL(TBitBtn, ButtCanc)
KV_CONTROL(TBitBtn, ButtOK)
KV_CONTROL(TBitBtn, BitBtnTestMail)
KV_CONTROL(TBitBtn, BitBtnRemoveDest)

KV_HANDLER(FormShow, TObject* Sender)
KV_HANDLER(FormClose, TObject* Sender, TCloseAction& Action)
KV_HANDLER(ListBoxDestKeyDown, TObject* Sender, Word& Key, TShiftState Shift)
KV_HANDLER(BitBtnAddDestClick, TObject* Sender)
KV_HANDLER(ButtHelpClick, TObject* Sender)
KV_HANDLER(ButtOKClick, TObject* Sender)
KV_HANDLER(BitBtnTestMailClick, TObject* Sender)
KV_HANDLER(BitBtnRemoveDestClick, TObject* Sender)

#undef KV_CONTROL
#undef KV_HANDLER
