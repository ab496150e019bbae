// The widget library is filled by the desktop shell.
