// Turkish texts for the English summaries of the mod index, keyed by the exact English text. A
// summary that is not here (a new mod, or a text its author changed) is shown in English until
// this table learns it.
window.modCevirileri = {
  'Clumps XP orbs together.': 'XP kürelerini bir araya toplar.',
  'Adds a zoom key with smooth scrolling.': 'Yumuşak kaydırmalı bir yakınlaştırma tuşu ekler.',
  'Shows how much hunger and saturation food restores.': 'Yiyeceğin ne kadar açlık ve doygunluk verdiğini gösterir.',
  'Sorts your inventory with one click.': 'Envanterini tek tıkla düzenler.',
  'A small minimap in the corner of the screen.': 'Ekranın köşesinde küçük bir harita.',
  'The VeltoMC HUD: coordinates, clock and the server’s news.': 'VeltoMC göstergesi: koordinatlar, saat ve sunucu haberleri.',
  'Toggle night vision with one key.': 'Gece görüşünü tek tuşla aç, kapat.',
  'Teleport between stones you have activated.': 'Etkinleştirdiğin taşlar arasında ışınlan.',
  'Shared code for the Waypoint Stones mod.': 'Waypoint Stones modunun ortak kodu.',
  'New crops, meals and a cooking pot.': 'Yeni ekinler, yemekler ve bir pişirme kabı.',
  'Compact drawers that hold many items of one kind.': 'Tek tür eşyadan çok sayıda tutan kompakt çekmeceler.',
  'Build rope bridges between two points.': 'İki nokta arasına halat köprü kur.',
  'Soft shadows and warm light for weak computers.': 'Zayıf bilgisayarlar için yumuşak gölgeler ve sıcak ışık.',
  'Clear water with waves and reflections.': 'Dalgalı, yansımalı berrak su.',
  'A cleaner look at twice the resolution.': 'İki kat çözünürlükte daha temiz bir görünüm.',
  'Gives animals and monsters new animations.': 'Hayvanlara ve canavarlara yeni hareketler verir.',
};
