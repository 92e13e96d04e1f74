#pragma once
// Option keys of the options screen bound to the option fields, per module:
// GetOpVar reads a row's value, SetOpVar writes it back.
#include <QtCore/QString>
#include <QtCore/QVariant>

class TDidIriz;

// Branch and level of the star-brightness pages while they are open, else -1.
extern int NowProDataDG;
extern int NowProDataID;

// Modules 2, 4, 5, 11, 12, 15, 16 and the house modules bind only their own
// keys; every other module number binds the general keys. -1 when unbound.
QVariant GetOpVar(TDidIriz &Soft, int OpDidIriz, const QString &Key);
// Does nothing for an unbound key.
void SetOpVar(TDidIriz &Soft, int OpDidIriz, const QString &Key, const QVariant &Value);
