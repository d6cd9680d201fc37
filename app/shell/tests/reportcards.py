"""Index cards of the report engine's output read back: the cards of a PDF (printed or exported)
through pdftotext -layout, each as a dict of label to value."""

import re
import subprocess


def pdf_cards(pdf):
    """Each card's lines: a card starts with its "Betreff" line; label and value stand apart by two
    blanks or more, a line with a label alone has the value ""."""
    text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"],
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    cards = []
    for line in text.splitlines():
        parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
        if parts[0] == "Betreff":
            cards.append({})
        if cards and parts[0]:
            cards[-1][parts[0]] = parts[1] if len(parts) > 1 else ""
    return cards


def card_flags(cards, subject):
    """"Privat" and "Erinnerung" as the one card of the subject reads them."""
    card = [c for c in cards if c.get("Betreff") == subject]
    return (card[0].get("Privat"), card[0].get("Erinnerung")) if len(card) == 1 else ("%d cards" % len(card),)
