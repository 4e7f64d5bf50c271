"""Shared fixtures: the package from this source tree, the library and the tool of a build.

CTest sets TARN_LIBRARY, TARN_TOOL and TARN_BUILD_DIR; run by hand, they default to build/.
"""

import os
import subprocess
import sys

import pytest

PACKAGE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD_DIR = os.environ.get("TARN_BUILD_DIR", os.path.join(os.path.dirname(PACKAGE_ROOT), "build"))
os.environ.setdefault("TARN_LIBRARY", os.path.join(BUILD_DIR, "capi", "libtarn.so.1"))
os.environ.setdefault("TARN_TOOL", os.path.join(BUILD_DIR, "cli", "tarn"))
sys.path.insert(0, PACKAGE_ROOT)

import tarn  # noqa: E402  (after the path above: this tree's package, not an installed one)


def run_tool(*arguments, check=True):
    """The tool's standard output as bytes."""
    done = subprocess.run([os.environ["TARN_TOOL"], *arguments], capture_output=True, check=False)
    if check and done.returncode != 0:
        raise AssertionError(f"tarn {' '.join(arguments)}: exit {done.returncode}: {done.stderr.decode()}")
    return done.stdout


def tool_settings(properties):
    """Keyword properties as the tool's --set options (booleans -1 / 0)."""
    options = []
    for name, value in properties.items():
        if isinstance(value, bool):
            value = -1 if value else 0
        options += ["--set", f"{name}={value}"]
    return options


def tool_message(message):
    """A str as MESSAGE, bytes as --hex."""
    return ["--hex", message.hex()] if isinstance(message, bytes) else [message]


@pytest.fixture
def library():
    return tarn._capi.library()
