// The components and handlers of the splash screen, each named once: splashscreen.h declares a
// member for every row, splashscreen.cpp binds every row to the window description of
// splashscreen_form.cpp, and the build fails when the description and these rows differ. Included
// with KV_CONTROL(Class, Name) and KV_HANDLER(Name, Parameters...) defined as the includer needs
// them; the list undefines both at its end.

KV_CONTROL(TTimer, Timer1)
KV_CONTROL(TPanel, Panel1)
KV_CONTROL(TImage, Image1)
KV_CONTROL(TLabel, Label4)
KV_CONTROL(TLabel, LabelCopyright)
KV_CONTROL(TLabel, Label6)
KV_CONTROL(TLabel, LabelWebSite)
KV_CONTROL(TLabel, Label7)
KV_CONTROL(TLabel, LabelEmail)

KV_HANDLER(Timer1Timer, TObject* Sender)
KV_HANDLER(FormClose, TObject* Sender, TCloseAction& Action)

#undef KV_CONTROL
#undef KV_HANDLER
