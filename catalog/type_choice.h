#pragma once
// The choice of a new security's type: the fourteen type names in the prompt
// area, one of them under the bar, moved with Left and Right.
namespace qx::catalog {

class RegisterScreen;

// The type chosen, 1 to 14, or 0 when the user pressed Esc.
int choose_security_type(RegisterScreen& reg);

}  // namespace qx::catalog
