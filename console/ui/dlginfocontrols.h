// The components and handlers of the message dialog, each named once: dlginfo.h declares a member
// for every row, dlginfo.cpp binds every row to the window description of dlginfo_form.cpp, and the
// build fails when the description and these rows differ. Included with KV_CONTROL(Class, Name) and
// KV_HANDLER(Name, Parameters...) defined as the includer needs them; the list undefines both at
// its end.

KV_CONTROL(TBevel, Bevel1)
KV_CONTROL(TLabel, LabelMsgType)
KV_CONTROL(TMemo, MemoMsg)
KV_CONTROL(TButton, ButtOk)
KV_CONTROL(TButton, ButtYes)
KV_CONTROL(TButton, ButtNo)

KV_HANDLER(FormShow, TObject* Sender)
KV_HANDLER(FormActivate, TObject* Sender)

#undef KV_CONTROL
#undef KV_HANDLER
