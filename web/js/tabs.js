// The three views behind tabs: a tap, Enter or Space shows one; arrow keys, Home and
// End move between the tabs (one tab in the focus order at a time).

export class Tabs {
  constructor(list, onShow) {
    this.tabs = [...list.querySelectorAll('[role=tab]')];
    this.onShow = onShow;
    this.current = null;
    for (const t of this.tabs) {
      t.addEventListener('click', () => this.show(t.dataset.view));
    }
    list.addEventListener('keydown', (ev) => {
      const i = this.tabs.indexOf(document.activeElement);
      if (i < 0) return;
      let j = null;
      if (ev.key === 'ArrowRight' || ev.key === 'ArrowDown') j = (i + 1) % this.tabs.length;
      else if (ev.key === 'ArrowLeft' || ev.key === 'ArrowUp') j = (i - 1 + this.tabs.length) % this.tabs.length;
      else if (ev.key === 'Home') j = 0;
      else if (ev.key === 'End') j = this.tabs.length - 1;
      if (j === null) return;
      ev.preventDefault();
      this.tabs[j].focus();
      this.show(this.tabs[j].dataset.view);
    });
  }

  show(view) {
    if (view === this.current) return;
    this.current = view;
    for (const t of this.tabs) {
      const on = t.dataset.view === view;
      t.setAttribute('aria-selected', String(on));
      t.tabIndex = on ? 0 : -1;
      document.getElementById(t.getAttribute('aria-controls')).hidden = !on;
    }
    this.onShow(view);
  }
}
