# Sourced by every script that runs Wine: where the project's Wine prefix is, and how a Windows
# program under Wine names a Unix path.

# The project's own prefix: VELMORIA_WINEPREFIX, or velmoria/wine in the user's cache.
velmoria_wineprefix="${VELMORIA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmoria/wine}"

# Wine sees the Unix root as drive Z:.
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }
